/* The window frame's operations, exported by the host program under the name
 * "window_frame_api". The application looks the function up in the running program the first
 * time it touches the window frame; a program without it (tests, tools) gets no frame. */
#ifndef QUORVIA_WINDOW_FRAME_API_H
#define QUORVIA_WINDOW_FRAME_API_H

#ifdef __cplusplus
extern "C" {
#endif

/* Frame configuration flags, given once by the host program before the window exists. */
enum { QV_FRAME_CUSTOM = 1, QV_FRAME_HIDDEN_AT_START = 2 };

/* Alignments of the window in the work area of its monitor. */
enum {
    QV_ALIGN_CENTER = 0,
    QV_ALIGN_TOP_LEFT = 1,
    QV_ALIGN_TOP_RIGHT = 2,
    QV_ALIGN_BOTTOM_LEFT = 3,
    QV_ALIGN_BOTTOM_RIGHT = 4
};

typedef void (*QvFrameCallback)(void* user);

typedef struct QvWindowFrameOps {
    int version; /* 1 */
    /* After the next drawn frame: allow showing the window, then call back. */
    void (*run_after_first_frame)(QvFrameCallback callback, void* user);
    void (*show)(void);
    void (*hide)(void);
    void (*close)(void); /* a close request: offered to the application's close interception */
    void (*maximize)(void);
    void (*minimize)(void);
    void (*restore)(void);
    void (*toggle_maximized)(void);
    int (*is_maximized)(void);
    int (*is_visible)(void);
    /* Sizes in logical pixels; 0 x 0 removes a maximum. */
    void (*set_minimum_size)(double width, double height);
    void (*set_maximum_size)(double width, double height);
    void (*set_size)(double width, double height);
    void (*set_alignment)(int alignment);
} QvWindowFrameOps;

typedef struct QvWindowFrameDrag {
    int version; /* 1 */
    /* Starts moving the window with the pointer (called on a press in the title bar). */
    void (*start_drag)(void);
} QvWindowFrameDrag;

typedef struct QvWindowFrameApi {
    const QvWindowFrameOps* ops;
    const QvWindowFrameDrag* drag;
} QvWindowFrameApi;

typedef const QvWindowFrameApi* (*QvWindowFrameApiFn)(void);

#ifdef __cplusplus
}
#endif

#endif
