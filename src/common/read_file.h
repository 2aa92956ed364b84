// Reading a whole file into memory.
#pragma once

#include <string>

// Appends every byte of the file at `path` to `bytes`; false, with errno
// set, when it cannot be opened or read (a directory opens, and its read
// fails).
bool read_file(const char* path, std::string& bytes);
