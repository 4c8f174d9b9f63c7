// The headless output: one JSON object per line, for scripts, tests and the upload benchmark.
// Plain C++: no Qt.
#pragma once

#include <string>

#include "FrameSplitter.h"
#include "UploadDecoder.h"

namespace signsim {

// {"frame":1,"hex":"30","ms":0}: the frame's number in its upload, its bytes in lower-case hex
// and its first byte's arrival in whole milliseconds after the upload's first byte. A frame cut
// to kMaxFrameBytes adds "bytes", how many it held; a frame marked late adds "late", how late the
// reader was in whole milliseconds.
std::string FrameLine(const FrameDone& frame);

// {"upload":1,"edition":"D","length":2,"speed":null,"text":"AB","frames":513,"anomalies":[]}:
// the upload's number since the start, the text in UTF-8; length and speed are null when
// unknown, speed always in editions D and C.
std::string UploadLine(int number, const DecodedUpload& upload);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(const std::string& utf8);

}  // namespace signsim
