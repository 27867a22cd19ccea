#pragma once
// The program's start-up, kept out of main() so that tests can drive it.

#include "DbSession.h"

class QWidget;

// The embedded default account set: an SQLite file in the data folder.
ConnectionProfile DefaultAccountSetProfile();

// Connects to profile and brings its schema and delivered rows up to date.
// Shows the connection message and returns false on failure.
bool ConnectAccountSet(const ConnectionProfile& profile);

// Creates the first window the user sees after connecting (not yet shown).
QWidget* CreateFirstWindow();

int RunKoviPos(int argc, char** argv);
