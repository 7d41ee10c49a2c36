// The program's executable: the platform's start-up code around WinMain.
#include "platform/kernel/kernel.h"
#include "platform/user/program_entry.h"
#include "resources/program_resources.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  qorwin::IgnoreFileSizeLimitSignal();
  return qorwin::RunProgram(tarvolk::ProgramResources(), argc, argv, tarvolk::WinMain);
}
