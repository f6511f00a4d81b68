#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDir.h"

// A folder of its own for each test, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    static void writeBytes(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << file;
    }

    static std::string readBytes(const std::string& file) { return quillrow::testkit::TempDir::read(file); }

    std::string listing() const { return dir_.listing(); }

    quillrow::testkit::TempDir dir_;
};
