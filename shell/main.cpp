// The program's executable: the platform's start-up code around WinMain.
#include "platform/kernel/kernel.h"
#include "platform/user/program_entry.h"
#include "resources/program_resources.h"
#include "shell/command.h"
#include "shell/information_options.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace {

// The commands that the suite's programs send with the command text at lParam.
constexpr qorwin::WORD kCommandsWithText[] = {tarvolk::IDM_COMPRESS, tarvolk::IDM_RESTORE};
// The system command that opens a dialog: the About box.
constexpr qorwin::WORD kDialogCommands[] = {tarvolk::IDM_ABOUT};

}  // namespace

int main(int argc, char** argv) {
  qorwin::IgnoreFileSizeLimitSignal();
  if (tarvolk::AnswerInformationOption(argc, argv)) return 0;
  // A second start brings the running program's icon forward instead of making another.
  return qorwin::RunProgram(tarvolk::ProgramResources(), argc, argv, tarvolk::WinMain,
                            kCommandsWithText, kDialogCommands, tarvolk::kShortName);
}
