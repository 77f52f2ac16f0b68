#pragma once
// Writing a driver parameter: the file must exist; it is neither created nor
// truncated.

// Writes the text (up to its terminating zero) into the existing file. When
// the file does not open, says so on standard output; the caller goes on.
void sysfileWrite(const char* path, const char* text);
