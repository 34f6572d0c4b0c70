package com.roomkick.jni;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Invocation handler behind every Java interface that native code implements. Each handler carries the
 * handle of its native object; calls go to nativeInvoke, and the native object is released once the Java
 * proxy is no longer reachable (the SDK may keep a callback for as long as it likes).
 */
public final class NativeProxy implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();
    private static final Object[] NO_ARGS = new Object[0];

    private final long handle;
    private final String interfaceName;

    private NativeProxy(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    /** A new proxy implementing the interface, whose calls reach the native object behind the handle. */
    public static Object create(long handle, Class<?> iface) {
        if (!iface.isInterface()) {
            throw new IllegalArgumentException(iface.getName() + " is not an interface");
        }
        NativeProxy handler = new NativeProxy(handle, iface.getName());
        Object proxy = Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, handler);
        CLEANER.register(proxy, new Release(handle));
        return proxy;
    }

    /** The native handle behind a proxy made by create, or 0 for any other object. */
    public static long handleOf(Object proxy) {
        if (proxy == null || !Proxy.isProxyClass(proxy.getClass())) return 0;
        InvocationHandler handler = Proxy.getInvocationHandler(proxy);
        return handler instanceof NativeProxy ? ((NativeProxy) handler).handle : 0;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
            case "equals":
                return proxy == args[0];
            case "hashCode":
                return System.identityHashCode(proxy);
            case "toString":
                return interfaceName + "@native#" + handle;
            default:
                break;
            }
        }
        Object result = nativeInvoke(handle, method.getName(), args == null ? NO_ARGS : args);
        return fitReturn(method.getReturnType(), result);
    }

    // A primitive result may not be null (the proxy would throw), so a missing answer becomes the zero value.
    private static Object fitReturn(Class<?> type, Object result) {
        if (type == void.class) return null;
        if (!type.isPrimitive()) return type.isInstance(result) ? result : null;
        if (type == boolean.class) return result instanceof Boolean ? result : Boolean.FALSE;
        if (type == char.class) return result instanceof Character ? result : Character.valueOf('\0');
        Number n = result instanceof Number ? (Number) result : Integer.valueOf(0);
        if (type == int.class) return n.intValue();
        if (type == long.class) return n.longValue();
        if (type == float.class) return n.floatValue();
        if (type == double.class) return n.doubleValue();
        if (type == short.class) return n.shortValue();
        return n.byteValue();
    }

    private static final class Release implements Runnable {
        private final long handle;

        Release(long handle) {
            this.handle = handle;
        }

        @Override
        public void run() {
            nativeRelease(handle);
        }
    }

    private static native Object nativeInvoke(long handle, String method, Object[] args);

    private static native void nativeRelease(long handle);
}
