/* A capture device for tests that keeps the pace of real hardware: it
 * delivers the frames of a raw 16-bit little-endian file (looped) at the
 * configured rate, so that a reader blocks as it would on a sound card.
 *
 *   pcm_type.pacedfile { lib "/path/libasound_module_pcm_pacedfile.so" }
 *   pcm.NAME { type pacedfile file "/path/tone.raw" rate 44100 channels 2 }
 *
 * With "fail_after N" every read after N frames fails with EIO, as a sound
 * card that went away.
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

// One block per open device, with the plugin handle embedded in it. io.private_data points back to
// the block, so the callbacks reach it from the handle they are given, and paced_close releases it
// together with the timer and the samples.
typedef struct {
    snd_pcm_ioplug_t io;
    int timer;
    struct timespec started;
    unsigned char* data;
    size_t dataFrames;
    // Next file frame to hand out. It stays below dataFrames, because paced_transfer takes it
    // modulo that count after each frame.
    size_t dataPos;
    unsigned rate;
    unsigned channels;
    long failAfter; /* frames after which reads fail (0: never) */
    long delivered;
    snd_pcm_uframes_t boundary; /* where the hardware pointer wraps */
} paced_t;

// 5 ms between wake-ups of a polling reader. It sets only how often the reader looks: the number
// of frames comes from the clock, so a late or merged tick loses no sound.
static const long kTickNs = 5 * 1000 * 1000;

static double secondsSince(const struct timespec* t0)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - t0->tv_sec) + (double)(now.tv_nsec - t0->tv_nsec) / 1e9;
}

// Prepares all that paced_pointer relies on: the boundary it divides by, which falls back to the
// buffer size when ALSA gives none, and the moment from which frames are counted. Restarting sets
// the count back to zero.
static int paced_start(snd_pcm_ioplug_t* io)
{
    paced_t* p = io->private_data;
    // First expiry and interval are both set; a zero first expiry would leave the timer disarmed.
    struct itimerspec tick = {{0, kTickNs}, {0, kTickNs}};
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    if (snd_pcm_sw_params_current(io->pcm, sw) < 0 ||
        snd_pcm_sw_params_get_boundary(sw, &p->boundary) < 0) {
        p->boundary = io->buffer_size;
    }
    clock_gettime(CLOCK_MONOTONIC, &p->started);
    return timerfd_settime(p->timer, 0, &tick, NULL) < 0 ? -errno : 0;
}

static int paced_stop(snd_pcm_ioplug_t* io)
{
    paced_t* p = io->private_data;
    struct itimerspec off = {{0, 0}, {0, 0}};
    timerfd_settime(p->timer, 0, &off, NULL);
    return 0;
}

// Derives the position from the whole time since the start, not by adding up ticks, so rounding
// does not build up. After 2.5 s at 44100 Hz it is 110250 frames.
static snd_pcm_sframes_t paced_pointer(snd_pcm_ioplug_t* io)
{
    paced_t* p = io->private_data;
    if (io->state != SND_PCM_STATE_RUNNING) {
        return 0;
    }
    const unsigned long long frames = (unsigned long long)(secondsSince(&p->started) * io->rate);
    // With the fallback boundary and a buffer of 4096 frames, 110250 becomes 3754.
    return (snd_pcm_sframes_t)(frames % p->boundary);
}

static snd_pcm_sframes_t paced_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                        snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    paced_t* p = io->private_data;
    const size_t frameBytes = 2 * io->channels;
    // Checked before the copy, so the transfer that crosses the limit is still delivered whole.
    // With a limit of 11025 and 10240 frames delivered, a read of 1024 succeeds and the next one
    // fails.
    if (p->failAfter > 0 && p->delivered >= p->failAfter) {
        return -EIO;
    }
    p->delivered += (long)size;
    // ALSA gives first and step in bits. For 16-bit stereo the step is 32, so offset 100 lies 400
    // bytes in. The first area is enough because only interleaved access is offered.
    unsigned char* dst =
        (unsigned char*)areas[0].addr + (areas[0].first + areas[0].step * offset) / 8;
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
        // One frame of frameBytes; glibc has no memcpy_s, which the check asks for.
        memcpy( // NOLINT(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
            dst + i * frameBytes, p->data + p->dataPos * frameBytes, frameBytes);
        // Copying frame by frame lets the file wrap in the middle of a transfer.
        p->dataPos = (p->dataPos + 1) % p->dataFrames;
    }
    return (snd_pcm_sframes_t)size;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                              unsigned short* revents)
{
    paced_t* p = io->private_data;
    uint64_t ticks;
    (void)nfds;
    // Reading the timer clears its expiry count; otherwise the descriptor would stay readable and
    // the next poll would return at once. EAGAIN only means that the tick was already taken.
    if (pfd[0].revents & POLLIN) {
        if (read(p->timer, &ticks, sizeof ticks) < 0 && errno != EAGAIN) {
            return -errno;
        }
    }
    *revents = POLLIN; /* the reader checks how much is there */
    return 0;
}

static int paced_close(snd_pcm_ioplug_t* io)
{
    paced_t* p = io->private_data;
    close(p->timer);
    free(p->data);
    free(p);
    return 0;
}

static const snd_pcm_ioplug_callback_t paced_callbacks = {
    .start = paced_start,
    .stop = paced_stop,
    .pointer = paced_pointer,
    .transfer = paced_transfer,
    .poll_revents = paced_poll_revents,
    .close = paced_close,
};

static int loadFile(paced_t* p, const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        return -errno;
    }
    fseek(f, 0, SEEK_END);
    const long bytes = ftell(f);
    fseek(f, 0, SEEK_SET);
    const size_t frameBytes = 2 * p->channels;
    // A partial frame at the end is dropped: 10 bytes of stereo make 2 frames. An empty file or a
    // failed ftell gives 0 and is refused below, since paced_transfer divides by this count.
    p->dataFrames = bytes > 0 ? (size_t)bytes / frameBytes : 0;
    p->data = p->dataFrames ? malloc(p->dataFrames * frameBytes) : NULL;
    const int ok = p->data && fread(p->data, frameBytes, p->dataFrames, f) == p->dataFrames;
    fclose(f);
    return ok ? 0 : -EINVAL;
}

// Reads the configuration, loads the file, creates the timer and only then registers with ALSA. A
// known key whose value has the wrong type falls through to the same error as an unknown key.
SND_PCM_PLUGIN_DEFINE_FUNC(pacedfile)
{
    snd_config_iterator_t i, next;
    const char* path = NULL;
    long rate = 44100;
    long channels = 2;
    long failAfter = 0;
    int err;
    (void)root;

    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(n, &id) < 0) {
            continue;
        }
        if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint")) {
            continue;
        }
        if (!strcmp(id, "file") && snd_config_get_string(n, &path) == 0) {
            continue;
        }
        if (!strcmp(id, "rate") && snd_config_get_integer(n, &rate) == 0) {
            continue;
        }
        if (!strcmp(id, "channels") && snd_config_get_integer(n, &channels) == 0) {
            continue;
        }
        if (!strcmp(id, "fail_after") && snd_config_get_integer(n, &failAfter) == 0) {
            continue;
        }
        SNDERR("Unknown field %s", id);
        return -EINVAL;
    }
    if (!path || stream != SND_PCM_STREAM_CAPTURE) {
        return -EINVAL;
    }

    paced_t* p = calloc(1, sizeof *p);
    if (!p) {
        return -ENOMEM;
    }
    p->rate = (unsigned)rate;
    p->channels = (unsigned)channels;
    p->failAfter = failAfter;
    if ((err = loadFile(p, path)) < 0) {
        free(p);
        return err;
    }
    p->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    p->io.version = SND_PCM_IOPLUG_VERSION;
    p->io.name = "paced file capture";
    p->io.callback = &paced_callbacks;
    p->io.private_data = p;
    p->io.poll_fd = p->timer;
    p->io.poll_events = POLLIN;
    // Tells ALSA that the pointer wraps at the boundary and not at the buffer size, which matches
    // the modulus in paced_pointer.
    p->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;

    if ((err = snd_pcm_ioplug_create(&p->io, name, stream, mode)) < 0) {
        close(p->timer);
        free(p->data);
        free(p);
        return err;
    }
    // One access mode and one format are offered, as paced_transfer copies file bytes unconverted
    // and counts two bytes a sample.
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
    snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
    snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats);
    // Equal minimum and maximum pin channels and rate to the configured values.
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_CHANNELS, p->channels, p->channels);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_RATE, p->rate, p->rate);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    *pcmp = p->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(pacedfile);
