/*
 * Keeps one process-wide list of cursor shapes and shows one of them as Qt's application-wide
 * override cursor. A handle is a shape's place in the list plus one, which leaves 0 free for
 * kNoCursor. Loaded shapes are added at the end and none is removed, so handles stay valid.
 */
#include "platform/Cursor.h"

#include "platform/QtPictures.h"
#include "platform/ResourcePictures.h"

#include <QCursor>
#include <QGuiApplication>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct CursorRegistry {
    std::vector<QCursor> cursors{QCursor(Qt::ArrowCursor), QCursor(Qt::WaitCursor)};
    std::map<std::pair<std::string, unsigned>, CursorHandle> loaded;
    CursorHandle current = 1;
};

CursorRegistry& Registry() {
    static CursorRegistry registry;
    return registry;
}

} // namespace

CursorHandle ArrowCursor() {
    return 1;
}

CursorHandle WaitCursor() {
    return 2;
}

CursorHandle LoadCursor(const Module& module, unsigned id) {
    auto& registry = Registry();
    const auto key = std::make_pair(module.Path(), id);
    if (const auto found = registry.loaded.find(key); found != registry.loaded.end()) {
        return found->second;
    }
    const auto data = module.FindResource(ResourceType::Cursor, id);
    const auto picture = data ? DecodeCursor(*data) : std::nullopt;
    if (!picture) {
        return kNoCursor;
    }
    registry.cursors.emplace_back(QPixmap::fromImage(ToQImage(picture->picture)), picture->hotSpotX,
                                  picture->hotSpotY);
    const auto handle = static_cast<CursorHandle>(registry.cursors.size());
    registry.loaded[key] = handle;
    return handle;
}

void SetCursor(CursorHandle cursor) {
    auto& registry = Registry();
    if (cursor == kNoCursor || cursor > registry.cursors.size() || cursor == registry.current) {
        return;
    }
    // Qt keeps override cursors on a stack, so at most one is held here: leaving the arrow pushes
    // it, going from one shape to another replaces it, and returning to the arrow pops it. A
    // second push would outlive the single restore.
    const bool overriding = registry.current != ArrowCursor();
    registry.current = cursor;
    if (cursor == ArrowCursor()) {
        QGuiApplication::restoreOverrideCursor();
    } else if (overriding) {
        QGuiApplication::changeOverrideCursor(registry.cursors[cursor - 1]);
    } else {
        QGuiApplication::setOverrideCursor(registry.cursors[cursor - 1]);
    }
}

CursorHandle CurrentCursor() {
    return Registry().current;
}

} // namespace platform
