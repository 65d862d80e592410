#pragma once

// The faults the crash helper dies of, in a shared library of their own.
extern "C" {
void crashHelperWriteThroughNull();
void crashHelperReadTruncatedMapping(const char* path);
[[noreturn]] void crashHelperThrow(const char* message);
void crashHelperRecurse(int depth);
}
