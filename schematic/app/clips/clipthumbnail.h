#pragma once

// The picture of a project clip that the module gives the project with an exported clip: the
// tagged objects and wires of the current sheet, 256 by 256 pixels around the clip's area.

struct SNIPPET;

// Gives the clip the picture of its area (none for a void area) in place of the one it held.
// Callers: the clip server's export (taviclips.cpp).
void setclipthumbnail(SNIPPET& clip);
