// dvArrange's entry: start the toolkit, run the composer.
#include "apps/arrange/composer.h"
#include "framework/app_main.h"

int main(int argc, char** argv) { return AppMain_Run(argc, argv, "dvArrange", Composer_Main); }
