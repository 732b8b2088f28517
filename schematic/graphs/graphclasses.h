#pragma once

// Enters the graph kinds into the OBJECT DATA block's makers by their class bytes, so that a
// design, clip or snapshot that holds graphs reads them back. The module calls it once.
void registergraphclasses();
