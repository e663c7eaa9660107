#pragma once
// One annotation object of every kind, each with fields that differ from the defaults.

#include "platform/imaging/annotations/AnnContainer.h"

namespace qx::test {

// A small PNG of one colour.
QByteArray solidPng(int width, int height, QColor colour);

AnnContainer everyKind();

}  // namespace qx::test
