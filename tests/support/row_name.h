#pragma once
// Names each row of a parameterised suite by its own `name`, so that ctest
// lists Rows/Suite.Test/EmptyPage rather than a number and the row's bytes.

#include <gtest/gtest.h>

#include <string>

namespace lm::test {

struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace lm::test
