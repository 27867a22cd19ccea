#include "WindowOpener.h"

namespace {

WindowOpener* g_opener = nullptr;

} // namespace

WindowOpener* CurrentWindowOpener()
{
    return g_opener;
}

WindowOpener* SetWindowOpener(WindowOpener* opener)
{
    WindowOpener* previous = g_opener;
    g_opener = opener;
    return previous;
}
