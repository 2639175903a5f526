// Reading a report back (for the companion programs).
#pragma once
