#pragma once
// wpa_supplicant's printf_encode, which wpa_cli applies to the SSIDs it
// prints: \" \\ \e \n \r \t, and every other byte outside printable ASCII as
// \xNN. Shared by the wpa_cli stand-in and the SSID fuzz target, which both
// have to write SSIDs as the real wpa_cli does.

#include <cstdio>
#include <string>

inline std::string wpaPrintfEncode(const std::string& raw)
{
    std::string out;
    for (const unsigned char c : raw) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\033':
            out += "\\e";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c >= 32 && c <= 126) {
                out += static_cast<char>(c);
            } else {
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            }
        }
    }
    return out;
}
