#pragma once

// The wires of an OBJECT DATA block. Saving: each pin connection field is written as 0 and passed
// to its wire (PINCONN::write); once both of a wire's fields are written the wire is queued, and
// the block writes the queued wires after the object just written (writequeuedwires), each record
// patching its position into both fields. Reading: a field's number met for the first time waits
// as a pending end; met the second time it makes the wire between the two ends and queues it, and
// the block reads the queued records after the object just read (readqueuedwires).
//
// A block reader clears both (resetwirerecords) before and after a block, so that no pending end
// outlives the objects it names, and tells of every object it drops after reading its fields
// (dropwireends), so that the wire records that complete its ends are still consumed, and dropped;
// the wires the dropped object itself completed are read with keep 0.

class OBJECT;
class VFILE;
class WIRE;

void resetwirerecords();
// The object's pending ends stay, without it: their wires are read and deleted.
void dropwireends(OBJECT* object);
// Pending ends no second field has named (a block ends with none when it is whole).
int pendingwireends();

void queuewire(WIRE* wire);
// Writes and empties the queue; 0 when a record could not be written.
int writequeuedwires(VFILE& file);
// Reads the queued wires' records and empties the queue: kept wires join the sheet when both their
// ends connect, all others are deleted (keep 0: every one, the object that completed them having
// been dropped). 0 when a record was damaged.
int readqueuedwires(VFILE& file, int keep);
