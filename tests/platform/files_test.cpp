// The checked file operations: success paths, the FileError of every
// failure, and photred's fatal report of it.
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
  // Runs `f`, which must fail; returns its error, which nothing has shown.
  template <class F>
  FileError errorOf(F f) {
    try {
      f();
    } catch (const FileError& e) {
      EXPECT_EQ(screen.transcript, "") << "the file layer writes nothing";
      return e;
    }
    ADD_FAILURE() << "no FileError";
    return {};
  }
  template <class F>
  int statusOf(F f) {
    return errorOf(f).errorNumber;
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

TEST_F(Files, EveryFailureIsAFileErrorWithTheOperationTheNameAndTheErrorNumber) {
  FileError missing = errorOf([] {
    File f;
    openForReading(f, "nothing.obs");
  });
  EXPECT_EQ(missing.operation, "open");
  EXPECT_EQ(missing.name, "nothing.obs");
  EXPECT_EQ(missing.errorNumber, ENOENT);
  EXPECT_EQ(fileErrorText(missing), "Runtime error 2 at open nothing.obs.");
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
  FileError full = errorOf([] {
    OutputFile out;
    createOutput(out, "/dev/full");
    appendText(out, "x");
    closeOutput(out);
  });
  EXPECT_EQ(fileErrorText(full), "Runtime error 28 at write /dev/full.");
}

TEST_F(Files, TheFatalReportStandsOnARowOfItsOwnThenSaysItInWords) {
  const FileError error{"write", "night.red", ENOSPC};
  EXPECT_EQ(showFatalError(error), ENOSPC);
  EXPECT_EQ(screen.transcript, "Runtime error 28 at write night.red.\r\nNo space left on device\r\n");
  screen.transcript.clear();
  screen.write("Reducing the Data ...");
  EXPECT_EQ(showFatalError(error), ENOSPC);
  EXPECT_EQ(screen.transcript, "Reducing the Data ...\r\nRuntime error 28 at write night.red.\r\nNo space left on device\r\n");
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
    FileError error = errorOf([] {
      OutputFile out;
      createOutput(out, "x.tmp");
      appendText(out, "data");
      closeOutput(out);
    });
    EXPECT_EQ(fileErrorText(error), std::string("Runtime error 5 at ") + c.text + " x.tmp.");
  }
}

}  // namespace
}  // namespace photred
