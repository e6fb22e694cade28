#ifndef VESPERTON_BASE_THREAD_ANNOTATIONS_H_
#define VESPERTON_BASE_THREAD_ANNOTATIONS_H_

// The attributes of Clang's thread-safety analysis (-Wthread-safety), so that what a mutex
// guards is checked by the compiler, not only said in a comment. Other compilers ignore them.

#if defined(__clang__)
#define THREAD_ANNOTATION_ATTRIBUTE(x) __attribute__((x))
#else
#define THREAD_ANNOTATION_ATTRIBUTE(x)
#endif

#define CAPABILITY(name) THREAD_ANNOTATION_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY THREAD_ANNOTATION_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(mutex) THREAD_ANNOTATION_ATTRIBUTE(guarded_by(mutex))
#define REQUIRES(...) THREAD_ANNOTATION_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) THREAD_ANNOTATION_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) THREAD_ANNOTATION_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) THREAD_ANNOTATION_ATTRIBUTE(release_capability(__VA_ARGS__))

#endif  // VESPERTON_BASE_THREAD_ANNOTATIONS_H_
