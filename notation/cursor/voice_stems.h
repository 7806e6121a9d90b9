// Stems of strands (voices) that share a stave: engraved music points the
// upper voice's stems up and the others' down, whatever their pitch, so that
// the voices keep apart. A part whose tail rule fixes its direction (up or
// down) keeps it.
#pragma once

class STATE;

// 1 (up) for the first strand of a stave that holds two or more strands, 0
// (down) for its other strands; -1 for a strand alone on its stave.
int VoiceStemDirection(const STATE& cursor);
