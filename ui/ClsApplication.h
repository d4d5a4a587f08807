#pragma once

#include "platform/Application.h"
#include "ui/FrameDataFiles.h"

#include <memory>
#include <string>
#include <vector>

class ClsDecoratedFrame;
class ClsMainWindow;

// The application object: builds the frame with its client, decorations and options, then the
// accelerators.
class ClsApplication : public platform::Application {
public:
    explicit ClsApplication(FrameDataFiles& files);
    ~ClsApplication() override;

    void InitInstance() override;
    void InitMainWindow() override;
    void BuildToolBar(ClsDecoratedFrame& frame);

    ClsDecoratedFrame* Frame() const { return frame_.get(); }
    // Handed to the frame, which opens them once the windows exist.
    void SetCommandLineFiles(std::vector<std::string> names) { commandLineFiles_ = std::move(names); }

private:
    FrameDataFiles& files_;
    std::unique_ptr<ClsMainWindow> view_;
    std::unique_ptr<ClsDecoratedFrame> frame_;
    std::vector<std::string> commandLineFiles_;
};
