;;; quillo.el --- Fill Japanese mail with quillo  -*- lexical-binding: t -*-

;;; Commentary:
;; Region commands over the quillo filters:
;;   M-x quillo-reflow-region  re-fill the region of a mail being written,
;;                             each line at its quoting depth
;;   M-x quillo-post-region  post-process the region (a reply text into mail)
;;   M-x quillo-pre-region   pre-process it (a received mail into a reply text)
;; The region is replaced by the result, filled at `fill-column' (all but
;; pre-processing fill), only when quillo succeeded: when it is missing or
;; fails, the buffer stays as it was.  quillo's reports go to the *quillo*
;; buffer, in compilation mode, so that `next-error' (M-g n) jumps to each;
;; it is shown only when there are reports, and a run without any takes an
;; earlier one away.  Load with (require 'quillo) after adding this file's
;; directory to `load-path'.

;;; Code:

(require 'compile)

(defgroup quillo nil
  "Fill Japanese mail with quillo."
  :group 'mail)

(defcustom quillo-program "quillo"
  "The quillo program."
  :type 'string)

;; "FILE:LINE: warning: MESSAGE", as quillo's filters report.
(add-to-list 'compilation-error-regexp-alist-alist
             '(quillo "^\\([^:\n]+\\):\\([0-9]+\\): warning: " 1 2 nil 1))
(add-to-list 'compilation-error-regexp-alist 'quillo)

(defun quillo--reports (file first last use-output-line)
  "Show the reports in FILE, or take an earlier *quillo* away when there are none.
A report on standard input is put at its line of the region, which now
holds lines FIRST..LAST of the current buffer (at the output line it
names, when USE-OUTPUT-LINE), and names that buffer."
  (let ((buffer (get-buffer "*quillo*")))
    (if (not (and file (> (file-attribute-size (file-attributes file)) 0)))
        (when buffer
          ;; Stale reports would send M-g n to lines that no longer hold them.
          ;; Deleting a window makes the selected window's buffer current.
          (save-current-buffer
            (dolist (window (get-buffer-window-list buffer nil t))
              (quit-window nil window))
            (kill-buffer buffer))
          nil)
      (let ((directory default-directory)
            (name (or (and buffer-file-name (file-name-nondirectory buffer-file-name))
                      (buffer-name))))
        (setq buffer (get-buffer-create "*quillo*"))
        (with-current-buffer buffer
          (let ((inhibit-read-only t))
            (erase-buffer)
            (insert-file-contents file)
            (goto-char (point-min))
            ;; A first line of its own, so that `next-error' starts at the first report.
            (insert (format "quillo reports on %s:\n" name))
            (while (re-search-forward "^<stdin>:\\([0-9]+\\):.*?\\(?:(output line \\([0-9]+\\))\\)?$" nil t)
              (let* ((line (string-to-number (or (and use-output-line (match-string 2)) (match-string 1))))
                     (at (min (+ first line -1) last)))
                (save-excursion
                  (goto-char (match-beginning 0))
                  (delete-region (point) (match-end 1))
                  (insert name ":" (number-to-string at))))))
          (setq default-directory directory)
          (compilation-mode)
          (setq next-error-last-buffer buffer))
        (display-buffer buffer)
        buffer))))

(defun quillo--filter (mode start end)
  "Replace START..END by quillo's MODE run over it; return the exit status.
The text is replaced only when quillo succeeded."
  (let ((errors (make-temp-file "quillo"))
        (text (buffer-substring-no-properties start end))
        (args (if (equal mode "--pre")
                  (list mode)
                (list mode (format "--width=%d" fill-column)))))
    (unwind-protect
        (let* ((status
                (condition-case failure
                    (with-temp-buffer
                      (insert text)
                      (let* ((coding-system-for-read 'utf-8-unix)
                             (coding-system-for-write 'utf-8-unix)
                             (status (apply #'call-process-region (point-min) (point-max) quillo-program
                                            t (list t errors) nil args)))
                        (when (eql status 0)
                          (setq text (buffer-string)))
                        status))
                  (file-error
                   (quillo--reports nil 0 0 nil)
                   (signal (car failure) (cdr failure)))))
               (done (eql status 0))
               (first (line-number-at-pos start))
               (shown (quillo--reports errors first
                                       (+ first (max 0 (1- (length (split-string text "\n" t)))))
                                       (and done (not (equal mode "--pre"))))))
          (unless done
            (error "quillo %s failed (exit status %s)%s; the text is unchanged"
                   mode status (if shown ", see *quillo*" "")))
          (save-excursion
            (goto-char start)
            (delete-region start end)
            (insert text))
          status)
      (delete-file errors))))

;;;###autoload
(defun quillo-reflow-region (start end)
  "Re-fill the region from START to END with quillo, keeping each line's depth."
  (interactive "r")
  (quillo--filter "--reflow" start end))

;;;###autoload
(defun quillo-post-region (start end)
  "Post-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--post" start end))

;;;###autoload
(defun quillo-pre-region (start end)
  "Pre-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--pre" start end))

(provide 'quillo)
;;; quillo.el ends here
