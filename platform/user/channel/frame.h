// The frames that travel over the inter-program channel: a request (send a message to a window of
// a class, or ask whether such a window exists) and its reply. Pure functions over bytes; no I/O.
//
// Every frame starts with an 8-byte header:
//   0  2  magic "QC"
//   2  1  protocol version (kProtocolVersion)
//   3  1  kind (FrameKind)
//   4  4  body length, little-endian, at most kMaxBodySize
// A request's body:
//   0  2  message number          2  2  wParam
//   4  2  class name length       6  2  text length
//   8  .  class name (1 to kMaxClassNameSize bytes, no zero byte), then the text (no zero byte)
// and its length is exactly 8 + class name length + text length. A find-window request carries
// message 0, wParam 0 and no text. A reply's body is 5 bytes: the status and the 32-bit signed
// result, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qorwin::channel {

constexpr uint8_t kProtocolVersion = 1;
constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxBodySize = 4096;
constexpr size_t kMaxClassNameSize = 255;
constexpr size_t kRequestFieldsSize = 8;  // message, wParam and the two lengths
// The longest text that fits a request with the shortest class name.
constexpr size_t kMaxTextSize = kMaxBodySize - kRequestFieldsSize - 1;
constexpr size_t kReplyBodySize = 5;
constexpr size_t kReplySize = kHeaderSize + kReplyBodySize;

enum class FrameKind : uint8_t {
  SendMessage = 1,  // deliver a message to the program's window of the class
  FindWindow = 2,   // only ask whether the program has a window of the class
  Reply = 0x80,
};

enum class ReplyStatus : uint8_t {
  Ok = 0,            // the result is the message's result (1 for a found window)
  NoSuchWindow = 1,  // the program has no window of that class
  Malformed = 2,     // the request could not be read; nothing was done
  TooLarge = 3,      // the request's body is longer than kMaxBodySize; nothing was done
  Refused = 4,       // the peer belongs to another user
  Busy = 5,          // the program cannot take the request now (too many connections, error)
  CannotCarry = 6,   // the message's parameters cannot cross between programs (its lParam
                     // would point at a record or a buffer, or its wParam names a handle of
                     // the sender's); nothing was done
};

struct Request {
  FrameKind kind = FrameKind::SendMessage;
  std::string className;
  uint16_t message = 0;
  uint16_t wParam = 0;
  std::string text;  // in the program's character set (CP932), no zero byte
};

struct Reply {
  ReplyStatus status = ReplyStatus::Ok;
  int32_t result = 0;
};

enum class DecodeResult {
  Complete,    // a whole frame was read; see the frame size
  Incomplete,  // the bytes are a valid beginning of a frame; more are needed
  Malformed,   // the bytes cannot begin a valid frame
  TooLarge,    // the header announces a body longer than kMaxBodySize
};

// Writes the frame of `request` into `frame` (replacing its contents).
// Gives false, leaving `frame` empty, when the request cannot be carried: a class name that is
// empty, longer than kMaxClassNameSize or holds a zero byte, a text that holds a zero byte or
// makes the body longer than kMaxBodySize, a kind other than SendMessage and FindWindow, or a
// find-window request with a message, wParam or text.
bool EncodeRequest(const Request& request, std::vector<uint8_t>* frame);

// Reads a request frame from the start of `bytes`. On Complete fills `request` and sets
// `frameSize` to the frame's length (bytes after it are the next frame's); on any other result
// leaves both unchanged. Malformed and TooLarge are given as early as the bytes allow, so that a
// peer sending garbage is answered without waiting for more.
DecodeResult DecodeRequest(std::span<const uint8_t> bytes, Request* request, size_t* frameSize);

// The frame of `reply`.
std::array<uint8_t, kReplySize> EncodeReply(const Reply& reply);

// Reads a reply frame from the start of `bytes`, as DecodeRequest does; a reply is always
// kReplySize bytes long. An unknown status is Malformed.
DecodeResult DecodeReply(std::span<const uint8_t> bytes, Reply* reply);

// The reply status that answers a request whose decoding ended with `result` (Malformed or
// TooLarge; Busy for anything else, which is not a decoding failure).
ReplyStatus StatusForDecodeFailure(DecodeResult result);

// A short English name of `status` for messages: "ok", "no such window", "malformed request" ...
const char* ReplyStatusName(ReplyStatus status);

}  // namespace qorwin::channel
