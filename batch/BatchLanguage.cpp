#include "batch/BatchLanguage.h"

#include "platform/vcl/ProgramLanguage.h"

namespace pix {

void InstallBatchLanguage() {
    InstallProgramLanguageFor(ProcessEnvironment);
}

} // namespace pix
