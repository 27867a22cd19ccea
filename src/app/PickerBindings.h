#pragma once
// Binds the picker hooks of the framework to the program's code trees, and
// the hooks through which windows open another subsystem's dialogs.

void BindProgramPickers();
