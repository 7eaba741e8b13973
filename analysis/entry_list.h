#pragma once
// What the readings share about their entry lists: the final filter of
// loaded resources, and the line ends inside a value.

#include <string_view>

#include "platform/line_number.h"

namespace lm {

// The final filter of loaded resources, shared by both readings: a folder
// ("dir/"), server script ("<%") or a lone "#" is nothing a browser loads.
inline bool KeepsResource(std::string_view e) {
    return e.back() != '/' && e.find("<%") == std::string_view::npos && e != "#";
}

// Counts the line ends (CR LF, LF or CR) of a text, for lines inside a value.
inline LineNumber LineEndsIn(std::string_view text) {
    LineNumber ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++ends;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++ends;
    }
    return ends;
}

}  // namespace lm
