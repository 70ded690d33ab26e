// dvVoice's entry: start the toolkit, run the voice editor on the command line's file.
#include "apps/voice/voice_editor.h"
#include "framework/app_main.h"

int main(int argc, char** argv) { return AppMain_Run(argc, argv, "dvVoice", Voice_Main); }
