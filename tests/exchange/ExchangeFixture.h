#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/TestFiles.h"

namespace vorla::test {

// A temporary folder to write the files of an exchange into.
class ExchangeFixture : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    TempDir dir;
};

}  // namespace vorla::test
