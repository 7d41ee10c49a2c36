// The file size limit ends a process that writes past it with SIGXFSZ unless the signal is
// ignored; ignored, the write fails with EFBIG, which the file calls report as a short write.
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

void IgnoreFileSizeLimitSignal() { host::IgnoreFileSizeSignal(); }

}  // namespace qorwin
