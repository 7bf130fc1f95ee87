// Multimedia: waveform output (waveOut), chunked RIFF file input (mmio) and the simple sound
// player.
//
// waveOut offers one output device (0; WAVE_MAPPER names it too) whenever the audio back end
// runs: SDL audio (SDL's default driver, else its dummy driver, which plays into nothing at the
// real rate) or, with the headless back end, a device that plays by the layer's clock at the
// format's byte rate, so that a test on the manual clock sees each block played exactly when the
// clock says. The device takes PCM of 8 or 16 bits, one or two channels. Devices are opened
// without callback functions: a block that has played gets WHDR_DONE in its header, set by the
// playing side atomically; read dwFlags with an atomic load when another thread may play.
// waveOutReset returns every block and sets the position to 0 and leaves a pause as it was.
//
// mmio reads files (opened by Windows path) and memory files (fccIOProc FOURCC_MEM over the
// caller's pchBuffer of cchBuffer bytes); writing and custom I/O procedures are not offered.
// Chunk sizes are the file's word: a descent never leaves its parent or the file, and reads past
// the end come back short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef char* HPSTR;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NOTENABLED 3
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define WAVERR_BADFORMAT 32
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34

#define MM_WOM_OPEN 0x3BB
#define MM_WOM_CLOSE 0x3BC
#define MM_WOM_DONE 0x3BD

#define WAVE_MAPPER ((UINT)-1)
#define WAVE_FORMAT_QUERY 0x0001
#define WAVE_FORMAT_PCM 1
#define CALLBACK_TYPEMASK 0x00070000l
#define CALLBACK_NULL 0x00000000l
#define CALLBACK_WINDOW 0x00010000l
#define CALLBACK_FUNCTION 0x00030000l

#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_BEGINLOOP 0x00000004
#define WHDR_ENDLOOP 0x00000008
#define WHDR_INQUEUE 0x00000010

#define WAVECAPS_PITCH 0x0001
#define WAVECAPS_PLAYBACKRATE 0x0002
#define WAVECAPS_VOLUME 0x0004
#define WAVECAPS_LRVOLUME 0x0008
#define WAVECAPS_SYNC 0x0010
#define WAVECAPS_SAMPLEACCURATE 0x0020

#define TIME_MS 0x0001
#define TIME_SAMPLES 0x0002
#define TIME_BYTES 0x0004

#define MAXPNAMELEN 32

// The format records are laid out as in a WAVE file's "fmt " chunk (16 bytes for PCM).
#pragma pack(push, 2)
struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize; // not read for PCM
};
#pragma pack(pop)
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion; // major version in the high byte, minor in the low
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};
typedef WAVEOUTCAPS* LPWAVEOUTCAPS;

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
        DWORD ticks;
    } u;
};
typedef MMTIME* LPMMTIME;

UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT_PTR device, LPWAVEOUTCAPS caps, UINT size);
// Only CALLBACK_NULL is taken; WAVE_FORMAT_QUERY only tests the format.
MMRESULT waveOutOpen(HWAVEOUT* out, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
MMRESULT waveOutReset(HWAVEOUT device);
// Bytes played since the open or the last reset; a time format other than bytes, samples or
// milliseconds is answered in bytes (wType says so).
MMRESULT waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size);

// ---- mmio ----
#define mmioFOURCC(a, b, c, d)                                                                     \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) |                       \
     ((DWORD)(BYTE)(d) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_DOS mmioFOURCC('D', 'O', 'S', ' ')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

typedef LRESULT(CALLBACK* LPMMIOPROC)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet; // the error of a failed mmioOpen
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;     // form or list type of a "RIFF" or "LIST" chunk
    DWORD dwDataOffset; // file offset of the chunk's data
    DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;

// A file path, or with info naming FOURCC_MEM a memory file over info's buffer (file null).
// Null on failure, with the error in info->wErrorRet when info is given.
HMMIO mmioOpen(LPSTR file, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), or -1.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG bytes);
// The new position, or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// From the current position, within parent's data (or the whole file): the next chunk, or with
// MMIO_FINDCHUNK the next of ck->ckid, MMIO_FINDRIFF or MMIO_FINDLIST the next "RIFF" or "LIST"
// of form ck->fccType. Leaves the position at the chunk's data (after the form type).
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk (and its pad byte).
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO ck, UINT flags);

// ---- the simple sound player ----
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

// The layer's simple player holds no sounds: a null sound stops whatever it plays (TRUE); any
// other sound is not found (FALSE).
BOOL sndPlaySound(LPCSTR sound, UINT flags);

namespace winlayer {

// The headless audio device, as a test sets it up before opening it.
struct HeadlessAudioSetup {
    UINT devices = 1;                    // 0: no wave output device
    std::string name = "Headless audio"; // the product name
    DWORD support = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
    MMRESULT openError = MMSYSERR_NOERROR;    // waveOutOpen fails with it (not a query)
    MMRESULT prepareError = MMSYSERR_NOERROR; // waveOutPrepareHeader fails with it
    UINT refusedWrites = 0;                   // the next n waveOutWrite calls fail (NOMEM)
};
void HeadlessAudioConfigure(const HeadlessAudioSetup& setup);
// Every byte the headless device has played, in order, since the last clear (at most 16 MB).
const std::vector<uint8_t>& HeadlessAudioPlayed();
void HeadlessAudioClearPlayed();

} // namespace winlayer
