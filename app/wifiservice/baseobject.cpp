/*
 * Construction only hands on the parent; destruction frees no member pointer itself.
 */
#include "wifiservice/baseobject.h"

baseobject::baseobject(QObject* parent) : QObject(parent) {}

baseobject::~baseobject() = default;
