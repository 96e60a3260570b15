// Texts that several pages show, exactly as the watch's users know them.
#pragma once

namespace zomera::pages {

inline constexpr const char* kCheckConnectionText = "端末とUSBの接続を確認してください";
inline constexpr const char* kCheckConnectionCaption = " ";
inline constexpr const char* kOpenTitle = "開く";
inline constexpr const char* kDoneText = "完了しました。";
inline constexpr const char* kDeviceRemovedText = "Device removed!";
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kJapaneseErrorCaption = "エラー";

}  // namespace zomera::pages
