// The zombie sweep after a deletion that may have emptied the end of the
// music (Delete, Cut, signature deletion): when the edited range's end lies
// in the last bar of the music and only empty time follows it, the trailing
// empty bars go (TidyMusicEnd), the zombies of the whole part are swept, the
// free space after the last item is trimmed to a small allowance, and the
// range's cursors that lay beyond the new end are brought back to it.
// Otherwise the range's zombies are swept as usual.
#pragma once

class BLOC;
class EditView;

// The number of zombie cells removed.
int RemoveZombiesKeepingTimes(EditView& view, BLOC& range);
