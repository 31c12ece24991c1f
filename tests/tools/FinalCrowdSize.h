#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace herd::test {

// The player crowd's size at the end of a sim report; a failure (and -1) when it has none.
inline int FinalSize(const nlohmann::json& report) {
    EXPECT_FALSE(report["crowd"].empty());
    return report["crowd"].empty() ? -1 : report["crowd"].back()["size"].get<int>();
}

}  // namespace herd::test
