// Stateless row tools: conversion between five row kinds, 1-bit expansion and packing, error
// diffusion of a gray row to 1 bit, and nearest-neighbour resampling by a 16.16 step.
#pragma once

#include <cstdint>

#include "core/fixed.h"

// Row kinds of PixConvertRow: 1-bit packed, gray, 15-bit RGB word (red bits 0-4, green 5-9,
// blue 10-14, little-endian), RGB, CMYK.
constexpr int kRowKindBits = 0;
constexpr int kRowKindGray = 1;
constexpr int kRowKindWord15 = 2;
constexpr int kRowKindRgb = 3;
constexpr int kRowKindCmyk = 4;

// Converts n pixels; equal kinds copy. Unknown kinds do nothing.
void PixConvertRow(const uint8_t* source, int sourceKind, int n, uint8_t* target, int targetKind);

// n packed bits to n bytes: with white set a 1 bit gives 255 and a 0 bit 0, else the reverse.
void PixExpandBits(const uint8_t* source, int n, uint8_t* target, int white);
// n bytes to packed bits: 128 or more gives a 1 bit; unused low bits of a last byte are 0.
void PixPackBits(const uint8_t* source, int n, uint8_t* target);
// Error diffusion of n gray bytes to packed bits (1 light). The errors persist from call to call
// and are cleared at row index 0 or when n changes; a noise register decides whether a pixel's
// error goes right or down. Unused low bits of a last byte are 1.
void PixDitherRowToBits(int rowIndex, const uint8_t* source, int n, uint8_t* target);

// Nearest-neighbour resampling: output k takes source pixel offset + ((first x step + step / 2 +
// k x step) >> 16), for end - first outputs of 1, 3 or 4 bytes.
void PixResampleRow8(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                     Fixed step);
void PixResampleRowRgb(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                       Fixed step);
void PixResampleRow32(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                      Fixed step);
// Packed bits: output bit k is source bit firstBit + ((k x step) >> 16); outputs packed from the
// most significant bit, unused low bits of a last byte 0.
void PixResampleRow1(const uint8_t* source, int firstBit, uint8_t* target, int n, Fixed step);
