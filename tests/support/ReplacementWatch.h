#pragma once

#include <string>

namespace testsupport {

// Counts the times a file is put in place under its name in a directory, by a rename or a fresh creation.
class ReplacementWatch {
public:
    ReplacementWatch(const std::string& directory, std::string name);
    ~ReplacementWatch();
    ReplacementWatch(const ReplacementWatch&) = delete;
    ReplacementWatch& operator=(const ReplacementWatch&) = delete;

    // The replacements since the watch began.
    int Count();

private:
    int descriptor_ = -1;
    std::string name_;
    int count_ = 0;
};

} // namespace testsupport
