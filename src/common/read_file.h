// Reading a whole file into memory.
#pragma once

#include <cstdio>
#include <string>

// Appends every byte of the file at `path` to `bytes`; false, with errno
// set, when it cannot be opened or read (a directory opens, and its read
// fails).
bool read_file(const char* path, std::string& bytes);

// Appends every byte left in `in`, which stays open; false, with errno set,
// when a read fails.
bool read_stream(std::FILE* in, std::string& bytes);
