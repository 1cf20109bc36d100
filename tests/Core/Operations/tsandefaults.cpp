// ThreadSanitizer settings for the automaton tests. Qt is not built with the
// sanitizer, so the allocations and condition variables its thread pool uses
// internally, and the futex-based mutexes that order them, are invisible to
// it and show up as races between Qt's own calls. Ignoring interceptor calls
// made from uninstrumented libraries drops exactly those; every access in
// this program's own code is still checked.

#if defined(__SANITIZE_THREAD__)
#define FABRISCA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FABRISCA_TSAN 1
#endif
#endif

#ifdef FABRISCA_TSAN
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
