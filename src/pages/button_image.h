// ButtonImage: the pictures the pages show on their image buttons, named for what they show; the window draws them.
#pragma once

namespace zomera::pages {

// Upload: a document going up into a laptop (firmware and course data pages). Import: a score sheet going into a
// notebook (play data page). Offline: the picture greyed, for no watch connected. Idle, Hover and Pressed are the
// looks of one button.
enum class ButtonImage {
    UploadIdle,
    UploadHover,
    UploadPressed,
    UploadOfflineIdle,
    UploadOfflineHover,
    UploadOfflinePressed,
    ImportIdle,
    ImportHover,
    ImportPressed,
    ImportOfflineIdle,
    ImportOfflineHover,
    ImportOfflinePressed,
};

}  // namespace zomera::pages
