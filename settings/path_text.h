// The size of a path text and of every settings value: 144 characters and the zero.
#pragma once

namespace tarvolk {

constexpr int kPathTextSize = 145;

// Every read of the settings file takes a result buffer of this size.
constexpr int kSettingsValueSize = kPathTextSize;

}  // namespace tarvolk
