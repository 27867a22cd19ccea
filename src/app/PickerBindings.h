#pragma once
// Binds the picker hooks of the framework to the program's code trees.

void BindProgramPickers();
