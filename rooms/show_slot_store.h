// The picture show's slots in the artists store: 24 slots, 0-23, each held in the subsections of
// the artist's section ("Artists\FOLDER\Thumbs", "Transitions", "Speeds", "Sounds", "Delays"),
// the slot number in decimal naming the value. A slot is filled when its "Thumbs" value exists:
// the picture path, ";", the thumbnail path. The other four hold decimal indexes that get a random
// default when missing. A section argument may be null for the current artist's.
#pragma once

#include <string>
#include <vector>

inline constexpr int kShowSlots = 24;

// The slot being edited, 0-23.
int ShowGetSlot();
void ShowSetSlot(int slot);
// The data of every "Thumbs" value of the artist's section (section null: the current artist's);
// their number. data may be null.
int ShowListThumbs(const char* section, std::vector<std::string>* data);
// The slot's thumbnail (the part after the first ";") into thumbnail (260 bytes) and, when asked,
// its picture (the part before) into picture (260 bytes); 1 when the thumbnail part is not empty.
int ShowGetThumb(char* thumbnail, int slot, char* picture);
// Writes "Thumbs"[slot] = picture ";" thumbnail (the ";" only with a picture); both null deletes
// the value. Slot -1 takes the first free slot. 0 when no slot is free or the write fails.
int ShowSetThumb(const char* picture, const char* thumbnail, int slot);
// The slot's value as decimal text into out (260 bytes); a missing, empty or unreadable value
// gets a random default in its range (transitions 0-49, speeds 0-4, sounds 0-38, delays 0-19),
// written back. Always 1.
int ShowGetTransition(char* out, int slot);
int ShowGetSpeed(char* out, int slot);
int ShowGetSound(char* out, int slot);
int ShowGetDelay(char* out, int slot);
// Writes the slot's value; null deletes it.
int ShowSetTransition(const char* text, int slot);
int ShowSetSpeed(const char* text, int slot);
int ShowSetSound(const char* text, int slot);
int ShowSetDelay(const char* text, int slot);
// Deletes the five values of every slot whose picture is exactly path, in the artist's section
// (the thumbnail files stay); the number of slots deleted.
int ShowDeleteSlotsOf(const char* section, const char* path);
