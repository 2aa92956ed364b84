// Writing the glue's answers as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `text` as a JSON string. Bytes from 0x80 up are copied as they
// are: the page decodes the answer as UTF-8.
void json_string(std::string& out, std::string_view text);

// Appends the comma before an item of an object or array, unless it is the
// first.
void json_separate(std::string& out);

// Appends "name": with the name quoted, after a comma when needed.
void json_key(std::string& out, std::string_view name);

void json_number(std::string& out, uint64_t value);
