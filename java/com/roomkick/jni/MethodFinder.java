package com.roomkick.jni;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * Finds the public method a native call means when its exact JNI signature is not declared: a parameter
 * may be a supertype of the argument (Map for a HashMap, an interface for a proxy) and an object result
 * may have any class.
 */
public final class MethodFinder {
    private MethodFinder() {}

    /**
     * The best public method of type named name whose parameters accept the argument descriptors; result
     * is a descriptor or "L*" for any object. Null when none fits; an exception when two fit equally well.
     */
    public static Method find(Class<?> type, String name, String[] args, String result, boolean isStatic)
            throws ClassNotFoundException {
        ClassLoader loader = type.getClassLoader();
        Class<?>[] argTypes = new Class<?>[args.length];
        for (int i = 0; i < args.length; ++i) argTypes[i] = classOf(args[i], loader);
        Method best = null;
        int bestScore = -1;
        boolean ambiguous = false;
        for (Method m : type.getMethods()) {
            if (!m.getName().equals(name) || Modifier.isStatic(m.getModifiers()) != isStatic) continue;
            Class<?>[] params = m.getParameterTypes();
            if (params.length != args.length || !resultFits(m.getReturnType(), result, loader)) continue;
            int score = 0;
            boolean fits = true;
            for (int i = 0; i < params.length && fits; ++i) {
                if (params[i] == argTypes[i]) {
                    score += 2;
                } else if (argTypes[i] == null) {
                    fits = !params[i].isPrimitive(); // a null object fits any reference parameter
                } else if (params[i].isPrimitive() || argTypes[i].isPrimitive()) {
                    fits = false;
                } else {
                    fits = params[i].isAssignableFrom(argTypes[i]);
                }
            }
            if (!fits) continue;
            if (score > bestScore) {
                best = m;
                bestScore = score;
                ambiguous = false;
            } else if (score == bestScore) {
                ambiguous = true;
            }
        }
        if (ambiguous) throw new IllegalArgumentException("ambiguous call of " + type.getName() + "." + name);
        return best;
    }

    private static boolean resultFits(Class<?> declared, String result, ClassLoader loader)
            throws ClassNotFoundException {
        if (result.equals("L*")) return !declared.isPrimitive();
        Class<?> wanted = classOf(result, loader);
        if (wanted.isPrimitive()) return declared == wanted;
        return declared.isAssignableFrom(wanted) || wanted.isAssignableFrom(declared);
    }

    // "N" stands for a null object argument, whose class is unknown.
    private static Class<?> classOf(String descriptor, ClassLoader loader) throws ClassNotFoundException {
        switch (descriptor.charAt(0)) {
        case 'N': return null;
        case 'Z': return boolean.class;
        case 'B': return byte.class;
        case 'C': return char.class;
        case 'S': return short.class;
        case 'I': return int.class;
        case 'J': return long.class;
        case 'F': return float.class;
        case 'D': return double.class;
        case 'V': return void.class;
        case 'L':
            return Class.forName(descriptor.substring(1, descriptor.length() - 1).replace('/', '.'), false,
                    loader != null ? loader : MethodFinder.class.getClassLoader());
        default:
            return Class.forName(descriptor.replace('/', '.'), false,
                    loader != null ? loader : MethodFinder.class.getClassLoader());
        }
    }
}
