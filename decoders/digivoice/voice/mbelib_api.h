#pragma once
// The five functions of the mbelib 1.x API that the adapter calls, declared here with C linkage
// because the library's own header has no extern "C" guard and is absent where the adapter is
// built for the tests. The parameter sets stay an incomplete type: our code only ever passes
// pointers to storage it owns (see MbelibVoiceParams). The tests' link-seam fake defines these
// same five functions. Later mbelib APIs (2.x, with a result structure) are not supported.

extern "C" {

typedef struct mbe_parameters mbe_parms;

// Golay correction of the frame's first code word, in place; returns its error count.
int mbe_eccAmbe3600x2450C0(char ambe_fr[4][24]);
// Removes the pseudo-random scrambling of the second code word, seeded from the first one.
void mbe_demodulateAmbe3600x2450Data(char ambe_fr[4][24]);
// Golay(23,12) correction of the second code word and extraction of the 49 parameter bits into
// ambe_d; returns the second word's error count.
int mbe_eccAmbe3600x2450Data(char ambe_fr[4][24], char* ambe_d);
// 160 float samples from the 49 bits; errs = E0, errs2 = E0 + E1; writes '=' per errs2, a letter
// and a NUL into err_str. ambe_d is not const in the library's API.
void mbe_processAmbe2450Dataf(float* aout_buf, int* errs, int* errs2, char* err_str, char ambe_d[49],
                              mbe_parms* cur_mp, mbe_parms* prev_mp, mbe_parms* prev_mp_enhanced,
                              int uvquality);
// Initialises the three parameter sets.
void mbe_initMbeParms(mbe_parms* cur_mp, mbe_parms* prev_mp, mbe_parms* prev_mp_enhanced);

}  // extern "C"
