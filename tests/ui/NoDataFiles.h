#pragma once

#include "ui/FrameDataFiles.h"

#include <string>
#include <vector>

namespace uitests {

// Files the frame asks about at start and at closing; nothing to open or save here.
class NoDataFiles : public FrameDataFiles {
public:
    bool IsModified(Kind) const override { return false; }
    bool IsEmpty(Kind) const override { return true; }
    bool IsNamed(Kind) override { return false; }
    bool Save(Kind) override { return true; }
    std::string Path(Kind) const override { return {}; }
    void OpenStartFiles(const std::vector<std::string>&) override {}
};

} // namespace uitests
