/*
 * Reads a stream to its end in 64 KiB blocks, with read_file opening and closing the file around
 * read_stream.
 */
#include "common/read_file.h"

#include <cerrno>
#include <cstdio>

bool read_file(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const bool read = read_stream(file, bytes);
    // fclose may change errno, so the read's error is kept across it.
    const int error = errno;
    std::fclose(file);
    errno = error;
    return read;
}

bool read_stream(std::FILE* in, std::string& bytes) {
    char block[65536];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
    // fread returns 0 at the end and on an error alike; bytes read before an error stay in
    // `bytes`.
    return std::ferror(in) == 0;
}
