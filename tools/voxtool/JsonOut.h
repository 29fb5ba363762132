#pragma once
// voxtool's JSON output. Text from outside (file names, options) may be any bytes; JSON must be
// UTF-8, so bytes that are not are replaced by U+FFFD when printing instead of ending the program.

#include <nlohmann/json.hpp>

#include <iostream>

namespace voxtool {

inline void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace voxtool
