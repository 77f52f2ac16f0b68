#pragma once
// Memory that both the processor and the chip's hardware blocks reach: the
// display buffer from the ION allocator, the cache flush of a range, and the
// physical address of a user-space address. These print to standard output.

#include <cstdint>

// The display buffer (preview image and a copy of the frame's luminance).
extern unsigned char* disp_buf_vir;

// Allocates, maps, fills with 128 and looks up the display buffer. Any
// failure prints its step and ends the process with status 1.
void hwd_alloc_buffer(int width, int height);

// Writes the data cache back over [start, start + length). The ioctl result.
int flush_dcache(unsigned char* start, int length);

// The physical address of a user-space address through /proc/self/pagemap:
// 0 with *phy set, -1 with *phy untouched.
int mem_addr_vir2phy(unsigned long address, unsigned long* phy);

// Length of the display buffer in bytes (whole pages).
int disp_buffer_length();
uint32_t disp_buffer_phys();

// width x height rounded up to whole 4096-byte pages.
uint32_t ionPageRoundedLength(int width, int height);
