/*
 * Turns requests and replies into length-prefixed byte frames and back, doing no input or output
 * itself. Both decoders start with the same header check, which judges whatever has arrived so
 * far; on Incomplete the caller reads more and decodes again from the start of the frame. They
 * write their results only on Complete, so a failed or early attempt leaves the caller's objects
 * untouched. The request encoder refuses what the request decoder would reject.
 */
#include "platform/user/channel/frame.h"

#include <algorithm>
#include <cstring>

namespace qorwin::channel {
namespace {

constexpr uint8_t kMagic[2] = {'Q', 'C'};

// Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12.
void PutU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

uint32_t GetU32(const uint8_t* in) {
  uint32_t value = 0;
  // Widened before the shift: a byte of 0x80 or more, promoted to int and shifted by 24, would not
  // fit in an int.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

void PutHeader(uint8_t* out, FrameKind kind, uint32_t bodyLength) {
  out[0] = kMagic[0];
  out[1] = kMagic[1];
  out[2] = kProtocolVersion;
  out[3] = static_cast<uint8_t>(kind);
  PutU32(out + 4, bodyLength);
}

bool HasZeroByte(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

bool IsRequestKind(uint8_t kind) {
  return kind == static_cast<uint8_t>(FrameKind::SendMessage) ||
         kind == static_cast<uint8_t>(FrameKind::FindWindow);
}

// Checks as much of the header as `bytes` holds. On Complete, `bodyLength` is the announced
// length, already known to be within kMaxBodySize.
DecodeResult CheckHeader(std::span<const uint8_t> bytes, bool (*kindAccepted)(uint8_t),
                         uint32_t* bodyLength) {
  // Each test below runs only if its byte has come, so a wrong first byte is rejected at once
  // instead of leaving the receiver waiting for a full header.
  const size_t have = std::min(bytes.size(), kHeaderSize);
  for (size_t i = 0; i < have && i < 2; ++i) {
    if (bytes[i] != kMagic[i]) return DecodeResult::Malformed;
  }
  if (have > 2 && bytes[2] != kProtocolVersion) return DecodeResult::Malformed;
  if (have > 3 && !kindAccepted(bytes[3])) return DecodeResult::Malformed;
  if (have < kHeaderSize) return DecodeResult::Incomplete;
  const uint32_t length = GetU32(bytes.data() + 4);
  // Judged before the body arrives, so an overlong frame is refused without being buffered.
  if (length > kMaxBodySize) return DecodeResult::TooLarge;
  *bodyLength = length;
  return DecodeResult::Complete;
}

}  // namespace

// On false the frame is left empty, never half written.
bool EncodeRequest(const Request& request, std::vector<uint8_t>* frame) {
  frame->clear();
  if (!IsRequestKind(static_cast<uint8_t>(request.kind))) return false;
  if (request.className.empty() || request.className.size() > kMaxClassNameSize) return false;
  if (HasZeroByte(request.className) || HasZeroByte(request.text)) return false;
  if (request.kind == FrameKind::FindWindow &&
      (request.message != 0 || request.wParam != 0 || !request.text.empty())) {
    return false;
  }
  // With class name "Main" and text "hi" this is kRequestFieldsSize + 4 + 2; neither string is
  // followed by a terminator in the frame.
  const size_t bodyLength = kRequestFieldsSize + request.className.size() + request.text.size();
  if (bodyLength > kMaxBodySize) return false;

  frame->resize(kHeaderSize + bodyLength);
  uint8_t* out = frame->data();
  PutHeader(out, request.kind, static_cast<uint32_t>(bodyLength));
  out += kHeaderSize;
  PutU16(out + 0, request.message);
  PutU16(out + 2, request.wParam);
  PutU16(out + 4, static_cast<uint16_t>(request.className.size()));
  PutU16(out + 6, static_cast<uint16_t>(request.text.size()));
  out += kRequestFieldsSize;
  std::memcpy(out, request.className.data(), request.className.size());
  out += request.className.size();
  if (!request.text.empty()) std::memcpy(out, request.text.data(), request.text.size());
  return true;
}

// The bytes may run past the first frame, into the next request; only the first is decoded, and
// frameSize tells the caller how many bytes to drop before calling again.
DecodeResult DecodeRequest(std::span<const uint8_t> bytes, Request* request, size_t* frameSize) {
  uint32_t bodyLength = 0;
  const DecodeResult header = CheckHeader(bytes, IsRequestKind, &bodyLength);
  if (header != DecodeResult::Complete) return header;
  // Without this, a short announced length would let the fixed fields be read from beyond the
  // frame.
  if (bodyLength < kRequestFieldsSize) return DecodeResult::Malformed;
  if (bytes.size() < kHeaderSize + bodyLength) return DecodeResult::Incomplete;

  const uint8_t* body = bytes.data() + kHeaderSize;
  const auto kind = static_cast<FrameKind>(bytes[3]);
  const uint16_t message = GetU16(body + 0);
  const uint16_t wParam = GetU16(body + 2);
  const size_t classLength = GetU16(body + 4);
  const size_t textLength = GetU16(body + 6);
  if (classLength == 0 || classLength > kMaxClassNameSize) return DecodeResult::Malformed;
  // The two lengths must fill the body exactly: lengths 4 and 2 with an announced
  // kRequestFieldsSize + 7 are malformed. This also keeps the scans and copies below inside bytes
  // that have already arrived.
  if (kRequestFieldsSize + classLength + textLength != bodyLength) return DecodeResult::Malformed;
  const char* className = reinterpret_cast<const char*>(body + kRequestFieldsSize);
  const char* text = className + classLength;
  // The lengths alone mark where the strings end, so a zero byte inside would make a reader of
  // zero-terminated text see a shorter string than was sent.
  if (std::memchr(className, 0, classLength) != nullptr) return DecodeResult::Malformed;
  if (textLength != 0 && std::memchr(text, 0, textLength) != nullptr) {
    return DecodeResult::Malformed;
  }
  if (kind == FrameKind::FindWindow && (message != 0 || wParam != 0 || textLength != 0)) {
    return DecodeResult::Malformed;
  }

  request->kind = kind;
  request->message = message;
  request->wParam = wParam;
  request->className.assign(className, classLength);
  request->text.assign(text, textLength);
  *frameSize = kHeaderSize + bodyLength;
  return DecodeResult::Complete;
}

std::array<uint8_t, kReplySize> EncodeReply(const Reply& reply) {
  std::array<uint8_t, kReplySize> frame{};
  PutHeader(frame.data(), FrameKind::Reply, kReplyBodySize);
  frame[kHeaderSize] = static_cast<uint8_t>(reply.status);
  // The cast keeps the bit pattern of a negative result: -1 travels as FF FF FF FF, and
  // DecodeReply casts it back to -1.
  PutU32(frame.data() + kHeaderSize + 1, static_cast<uint32_t>(reply.result));
  return frame;
}

DecodeResult DecodeReply(std::span<const uint8_t> bytes, Reply* reply) {
  uint32_t bodyLength = 0;
  const DecodeResult header = CheckHeader(
      bytes, [](uint8_t kind) { return kind == static_cast<uint8_t>(FrameKind::Reply); },
      &bodyLength);
  if (header != DecodeResult::Complete) return header;
  if (bodyLength != kReplyBodySize) return DecodeResult::Malformed;
  // A wrong length is reported before this wait, as more bytes could not mend it. Bytes beyond
  // kReplySize are ignored.
  if (bytes.size() < kReplySize) return DecodeResult::Incomplete;
  const uint8_t status = bytes[kHeaderSize];
  // Checked before the cast, so this bound must move if a status with a higher value is added.
  if (status > static_cast<uint8_t>(ReplyStatus::CannotCarry)) return DecodeResult::Malformed;
  reply->status = static_cast<ReplyStatus>(status);
  reply->result = static_cast<int32_t>(GetU32(bytes.data() + kHeaderSize + 1));
  return DecodeResult::Complete;
}

// Meant for the two failures; Incomplete and Complete are not failures and would fall through to
// Busy.
ReplyStatus StatusForDecodeFailure(DecodeResult result) {
  switch (result) {
    case DecodeResult::Malformed: return ReplyStatus::Malformed;
    case DecodeResult::TooLarge: return ReplyStatus::TooLarge;
    default: return ReplyStatus::Busy;
  }
}

const char* ReplyStatusName(ReplyStatus status) {
  switch (status) {
    case ReplyStatus::Ok: return "ok";
    case ReplyStatus::NoSuchWindow: return "no such window";
    case ReplyStatus::Malformed: return "malformed request";
    case ReplyStatus::TooLarge: return "request too large";
    case ReplyStatus::Refused: return "refused";
    case ReplyStatus::Busy: return "busy";
    case ReplyStatus::CannotCarry: return "message cannot be carried between programs";
  }
  // Reached only by a value outside the cases above, such as a number cast to the enum.
  return "unknown status";
}

}  // namespace qorwin::channel
