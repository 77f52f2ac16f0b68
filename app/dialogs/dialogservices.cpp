/*
 * The set is handed out by mutable reference, so an operation replaced through it stays replaced
 * for later callers.
 */
#include "dialogs/dialogservices.h"

DialogServices& DialogServices::current()
{
    static DialogServices services = program();
    return services;
}
