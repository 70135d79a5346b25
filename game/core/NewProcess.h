#pragma once
// What the game holds for the life of its process rather than of a scene: the save data's in-memory
// choices, the selection screens' records, the decal read at the last start, the advert layer's log switch
// and its loading screen's callback. A process starts with them as declared; a headless run that starts
// the game again within its own process (a session's restart, each seed of the explorer and each of its
// restarts) puts them back here first, so that the second start is a new process's, not the first one's
// going on.
namespace pw {

void startAsNewProcess();

}  // namespace pw
