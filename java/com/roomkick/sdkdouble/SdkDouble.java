package com.roomkick.sdkdouble;

import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * Control panel of the SDK double for tests: what AUOK was called with, what it answers, which calls
 * throw, and callbacks fired on Java threads of its own. All methods are static and thread-safe.
 */
public final class SdkDouble {
    private static final Object LOCK = new Object();
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> signatures = new ArrayList<>();
    private static final Map<String, String> config = new HashMap<>();
    private static final Map<String, Integer> failures = new HashMap<>();
    private static final Map<String, Boolean> ready = new HashMap<>();
    private static final Map<String, Object> callbacks = new HashMap<>();
    private static final List<Thread> fired = new ArrayList<>();
    private static String channel = "GooglePlay";
    private static volatile boolean simulate =
            "simulate".equals(System.getProperty("roomkick.sdkdouble.mode", "simulate"));
    // A broken SDK as a player's phone may have one, chosen for a whole run by RK_SDKDOUBLE_FAULT:
    // "no-entry" (getInstance answers null), "init-throws" or "init-silent" (init never answers),
    // "inter-fail" (interstitials fail to show), "reward-fail" (reward ads fail to show),
    // "reward-refused" (reward ads end without a reward), "twice" (every answer arrives twice),
    // "late" (every answer comes three seconds late).
    private static final String FAULT = System.getenv().getOrDefault("RK_SDKDOUBLE_FAULT", "");
    private static volatile boolean entryMissing = "no-entry".equals(FAULT);

    private SdkDouble() {}

    /** Forgets every call, answer, failure and callback; waits for callbacks still being fired. */
    public static void reset() throws InterruptedException {
        awaitFired();
        synchronized (LOCK) {
            calls.clear();
            signatures.clear();
            config.clear();
            failures.clear();
            ready.clear();
            callbacks.clear();
            channel = "GooglePlay";
        }
        entryMissing = "no-entry".equals(FAULT);
    }

    /** Whether AUOK.getInstance() answers null, as an SDK missing from the build does. */
    public static void setEntryMissing(boolean missing) { entryMissing = missing; }
    public static boolean isEntryMissing() { return entryMissing; }
    /** The run's fault named by RK_SDKDOUBLE_FAULT ("" for none). */
    static String fault() { return FAULT; }

    /** Simulator mode: answers on its own threads the way a real SDK would (set by default on desktop). */
    public static void setSimulate(boolean on) { simulate = on; }
    public static boolean isSimulate() { return simulate; }

    /** Every call so far, one per line: name(Type value, ...). */
    public static String calls() {
        synchronized (LOCK) {
            return String.join("\n", calls);
        }
    }

    /** The calls so far, which are then forgotten. */
    public static String takeCalls() {
        synchronized (LOCK) {
            String text = String.join("\n", calls);
            calls.clear();
            return text;
        }
    }

    /** The methods called so far with their declared JNI descriptors ("name descriptor"), one per line and
     *  call, which are then forgotten. */
    public static String takeSignatures() {
        synchronized (LOCK) {
            String text = String.join("\n", signatures);
            signatures.clear();
            return text;
        }
    }

    /** The remote value getConfig* answers for key (parsed as the asked type). */
    public static void setConfig(String key, String value) {
        synchronized (LOCK) {
            config.put(key, value);
        }
    }

    /** The next count calls of method throw an IllegalStateException. */
    public static void failNext(String method, int count) {
        synchronized (LOCK) {
            failures.put(method, count);
        }
    }

    /** What the ready check named by its Java method answers (false until set). */
    public static void setReady(String method, boolean value) {
        synchronized (LOCK) {
            ready.put(method, value);
        }
    }

    public static void setChannel(String value) {
        synchronized (LOCK) {
            channel = value;
        }
    }

    /** Whether a callback was registered under slot (init, banner, inter, reward, video, common, userSource, userSourceWithType, functionSwitch). */
    public static boolean hasCallback(String slot) {
        synchronized (LOCK) {
            return callbacks.get(slot) != null;
        }
    }

    /**
     * Starts one Java thread that runs the script's lines in order on the callback of slot; a line is
     * "method|arg|arg", each argument read as the method's parameter type. Returns at once.
     */
    public static void fire(String slot, String script) {
        final Object target;
        synchronized (LOCK) {
            target = callbacks.get(slot);
        }
        if (target == null) throw new IllegalStateException("no callback registered for " + slot);
        Thread thread = new Thread(() -> runScript(target, script), "sdk-double-" + slot);
        synchronized (LOCK) {
            fired.add(thread);
        }
        thread.start();
    }

    /** Like fire, on threads separate threads at once, each running the whole script. */
    public static void fireOnThreads(String slot, String script, int threads) {
        for (int i = 0; i < threads; ++i) fire(slot, script);
    }

    /** Waits until every fired thread has finished. */
    public static void awaitFired() throws InterruptedException {
        while (true) {
            Thread next;
            synchronized (LOCK) {
                if (fired.isEmpty()) return;
                next = fired.remove(0);
            }
            next.join();
        }
    }

    // --- used by AUOK ---

    static void record(String method, String descriptor, Object... args) {
        String text = describe(method, descriptor, args);
        boolean fail;
        synchronized (LOCK) {
            calls.add(text);
            signatures.add(method + " " + descriptor);
            Integer left = failures.get(method);
            fail = left != null && left > 0;
            if (fail) failures.put(method, left - 1);
        }
        if (simulate) System.out.println("[sdk-simulator] " + text);
        if (fail) throw new IllegalStateException("requested failure of " + method);
    }

    static void keep(String slot, Object callback) {
        synchronized (LOCK) {
            callbacks.put(slot, callback);
        }
    }

    static Object callback(String slot) {
        synchronized (LOCK) {
            return callbacks.get(slot);
        }
    }

    static String config(String key) {
        synchronized (LOCK) {
            return config.get(key);
        }
    }

    static boolean ready(String method) {
        synchronized (LOCK) {
            Boolean value = ready.get(method);
            return value != null ? value : simulate;
        }
    }

    static String channel() {
        synchronized (LOCK) {
            return channel;
        }
    }

    private static void runScript(Object target, String script) {
        for (String line : script.split("\n")) {
            if (line.isEmpty()) continue;
            String[] parts = line.split("\\|", -1);
            try {
                invoke(target, parts);
            } catch (ReflectiveOperationException e) {
                System.err.println("[sdk-double] could not fire " + line + ": " + e);
            }
        }
    }

    static void invoke(Object target, String[] parts) throws ReflectiveOperationException {
        int argc = parts.length - 1;
        for (Class<?> iface : target.getClass().getInterfaces()) {
            for (Method m : iface.getMethods()) {
                if (!m.getName().equals(parts[0]) || m.getParameterCount() != argc) continue;
                Class<?>[] types = m.getParameterTypes();
                Object[] args = new Object[argc];
                for (int i = 0; i < argc; ++i) args[i] = parse(types[i], parts[i + 1]);
                m.invoke(target, args);
                return;
            }
        }
        throw new NoSuchMethodException(parts[0] + " with " + argc + " argument(s)");
    }

    private static Object parse(Class<?> type, String text) {
        if (type == int.class) return Integer.parseInt(text);
        if (type == long.class) return Long.parseLong(text);
        if (type == float.class) return Float.parseFloat(text);
        if (type == boolean.class) return Boolean.parseBoolean(text);
        return text;
    }

    private static String describe(String method, String descriptor, Object[] args) {
        List<String> types = parameterTypes(descriptor);
        StringBuilder text = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) text.append(", ");
            text.append(i < types.size() ? types.get(i) : "?").append(' ').append(value(args[i]));
        }
        return text.append(')').toString();
    }

    private static String value(Object arg) {
        if (arg == null) return "null";
        if (arg instanceof String) return "\"" + arg + "\"";
        if (arg instanceof Map) return new TreeMap<>((Map<?, ?>) arg).toString();
        if (Proxy.isProxyClass(arg.getClass())) return "proxy";
        return String.valueOf(arg);
    }

    // "(Ljava/lang/String;IJ)V" -> [String, int, long]
    private static List<String> parameterTypes(String descriptor) {
        List<String> out = new ArrayList<>();
        int i = 1;
        while (i < descriptor.length() && descriptor.charAt(i) != ')') {
            char c = descriptor.charAt(i);
            if (c == 'L') {
                int end = descriptor.indexOf(';', i);
                String name = descriptor.substring(i + 1, end);
                out.add(name.substring(name.lastIndexOf('/') + 1));
                i = end + 1;
                continue;
            }
            switch (c) {
            case 'I': out.add("int"); break;
            case 'J': out.add("long"); break;
            case 'F': out.add("float"); break;
            case 'D': out.add("double"); break;
            case 'Z': out.add("boolean"); break;
            default: out.add(String.valueOf(c)); break;
            }
            ++i;
        }
        return out;
    }
}
