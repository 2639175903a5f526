// The checked file operations: success paths and the fatal report on failure.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "fake_console.h"
#include "fake_file_system.h"
#include "obs_fixture.h"
#include "platform/run_end.h"

namespace photred {
namespace {

using test::FakeConsole;
using test::FakeFileSystem;
using test::Op;
using test::TempDir;

class Files : public ::testing::Test {
 protected:
  // Runs `f`, which must end the run; returns its status.
  template <class F>
  int statusOf(F f) {
    try {
      f();
    } catch (const RunEnded& e) {
      return e.status;
    }
    ADD_FAILURE() << "the run did not end";
    return -1;
  }
  TempDir dir;
  FakeConsole screen;
  ConsoleScope scope{screen};
};

TEST_F(Files, BufferedOutputReachesTheFileOnFlushAndClose) {
  OutputFile out;
  createOutput(out, "a.txt");
  std::string big(20000, 'z');
  appendText(out, "head ");
  appendText(out, big);
  closeOutput(out);
  EXPECT_FALSE(isOpen(out.file));
  EXPECT_EQ(test::readFileBytes("a.txt").size(), 5 + big.size());
  closeOutput(out);  // closing a closed file does nothing
  File in;
  openForReading(in, "a.txt");
  EXPECT_EQ(fileSize(in), 20005);
  char buf[10];
  EXPECT_EQ(readBytesAt(in, 20000, buf, sizeof buf), 5u);  // a short read at the end is no error
  EXPECT_EQ(readBytes(in, buf, sizeof buf), 10u);          // the file's own position is untouched
  closeFile(in);
  eraseFile("a.txt");
  struct stat st;
  EXPECT_NE(stat("a.txt", &st), 0);
}

TEST_F(Files, EveryFailureIsAFatalReportWithTheErrorNumber) {
  EXPECT_EQ(statusOf([] {
              File f;
              openForReading(f, "nothing.obs");
            }),
            2);
  EXPECT_NE(screen.transcript.find("Runtime error 2 at open nothing.obs.\r\n"), std::string::npos);
  EXPECT_EQ(statusOf([] {
              File f;
              openForReading(f, ".");
            }),
            EISDIR);
  EXPECT_EQ(statusOf([] {
              File f;
              createFile(f, "no/such/dir/out.red");
            }),
            ENOENT);
  EXPECT_EQ(statusOf([] { eraseFile("never.tmp"); }), ENOENT);
  EXPECT_EQ(statusOf([] {
              File f;
              openForReading(f, "/dev/null");
            }),
            ENODEV);
  EXPECT_EQ(statusOf([] {
              OutputFile out;
              createOutput(out, "/dev/full");
              appendText(out, "x");
              closeOutput(out);
            }),
            ENOSPC);
  EXPECT_NE(screen.transcript.find("Runtime error 28 at write /dev/full."), std::string::npos);
}

TEST_F(Files, InjectedFaultsNameTheOperation) {
  FakeFileSystem fake;
  FileSystemScope fs(fake);
  struct Case {
    Op op;
    const char* text;
  };
  const Case cases[] = {{Op::Create, "create"}, {Op::Write, "write"}, {Op::Close, "close"}};
  for (const auto& c : cases) {
    FakeFileSystem local;
    FileSystemScope inner(local);
    local.failOn(c.op, "x.tmp", EIO);
    screen.transcript.clear();
    EXPECT_EQ(statusOf([] {
                OutputFile out;
                createOutput(out, "x.tmp");
                appendText(out, "data");
                closeOutput(out);
              }),
              EIO);
    EXPECT_NE(screen.transcript.find(std::string("Runtime error 5 at ") + c.text + " x.tmp."), std::string::npos);
  }
}

}  // namespace
}  // namespace photred
