// The texts the compress and restore operations show, as the user reads them (UTF-8 here; the
// program holds them in CP932). Each takes a file name for its %s.
#pragma once

namespace tarvolk::operations_test {

inline constexpr char kSeekFailedText[] = "ファイル %s のシークに失敗しちゃった。\rどうしてかしら...";
inline constexpr char kRenameFailedText[] =
    "ファイル %s の名前変更に失敗しちゃった。\rどうしてかしら...";
inline constexpr char kOpenFailedText[] = "ファイル %s のオープンに失敗しちゃった。\rどうしてかしら...";
inline constexpr char kCreateFailedText[] = "ファイル %s の作成に失敗しちゃった。\rどうしてかしら...";
inline constexpr char kAlreadyExistsText[] =
    "ファイル %s が既に存在しているわ。\r別のファイル名を指定してね。";
inline constexpr char kNotFoundText[] = "ファイル %s が見つからないわ。\rあたしは、かなしい...";
inline constexpr char kTooLargeText[] = "ファイル %s のサイズは大きすぎるわ。\rごめんなさい...";
inline constexpr char kReadFailedText[] = "ファイル %s の読込みに失敗しちゃった。\rどうしてかしら...";
inline constexpr char kCannotReadText[] = "ファイル %s が読めないわ。\rあたしのことは忘れて...";
inline constexpr char kReadCompletelyText[] =
    "ファイル %s は全て読んじゃったわ。\rプログラムを調査してね。";
inline constexpr char kWriteFailedText[] = "ファイル %s の書込みに失敗しちゃった。\rどうしてかしら...";
inline constexpr char kCannotWriteText[] = "ファイル %s に書けないわ。\rあたしのことは忘れて...";
inline constexpr char kNotContainerUtf8[] = "ファイル %s は、\rTarvolk の圧縮ファイルじゃないわ。";
inline constexpr char kUnsupportedUtf8[] =
    "圧縮ファイル %s は、\rこの Tarvolk のバージョンではサポートされてないわ。";

}  // namespace tarvolk::operations_test
